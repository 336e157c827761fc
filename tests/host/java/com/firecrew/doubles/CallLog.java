package com.firecrew.doubles;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;

/** Every call the doubles receive, in order, for the tests to read back. */
public final class CallLog {
    private static final List<String> calls = new ArrayList<>();
    private static String failing = null;
    private static WeakReference<Object> watched = new WeakReference<>(null);

    private CallLog() {}

    /** Notes a call; throws if the test asked this method to fail once. */
    public static synchronized void record(String call, String method) {
        calls.add(call);
        if (method.equals(failing)) {
            failing = null;
            throw new IllegalStateException("host refused " + method);
        }
    }

    /** The calls so far, oldest first; the log starts empty again. */
    public static synchronized String[] take() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    public static synchronized void failNext(String method) {
        failing = method;
    }

    /** Text as ASCII: anything else becomes U+XXXX, so tests see code points. */
    public static String describe(String text) {
        if (text == null) return "null";
        StringBuilder out = new StringBuilder();
        text.codePoints().forEach(cp -> {
            if (cp >= 0x20 && cp < 0x7f) {
                out.append((char) cp);
            } else {
                out.append(String.format("U+%04X", cp));
            }
        });
        return out.toString();
    }

    public static synchronized void watch(Object object) {
        watched = new WeakReference<>(object);
    }

    /** True once the watched object is gone after a few collections. */
    public static boolean watchedIsCollected() throws InterruptedException {
        for (int i = 0; i < 20; ++i) {
            System.gc();
            synchronized (CallLog.class) {
                if (watched.get() == null) return true;
            }
            Thread.sleep(5);
        }
        return false;
    }
}
