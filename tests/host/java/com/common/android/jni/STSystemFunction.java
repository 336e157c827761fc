package com.common.android.jni;

import com.firecrew.doubles.CallLog;

/** The app shell's system object. */
public class STSystemFunction {
    private static String sdCardPath = "/storage/emulated/0";
    private final String label;

    private STSystemFunction(String label) {
        this.label = label;
    }

    public native void nativeInit();

    public static STSystemFunction start(String label) {
        STSystemFunction system = new STSystemFunction(label);
        system.nativeInit();
        return system;
    }

    /** What getSdCardPath answers from now on (null: no answer). */
    public static void answerSdCardPath(String path) {
        sdCardPath = path;
    }

    public void showMoreGame() {
        CallLog.record(label + ".showMoreGame()", "showMoreGame");
    }

    public void newsBlast() {
        CallLog.record(label + ".newsBlast()", "newsBlast");
    }

    public void endSession() {
        CallLog.record(label + ".endSession()", "endSession");
    }

    public String getSdCardPath() {
        CallLog.record(label + ".getSdCardPath()", "getSdCardPath");
        return sdCardPath;
    }

    public void refreshDCIM(String path) {
        CallLog.record(label + ".refreshDCIM(String " + CallLog.describe(path) + ")", "refreshDCIM");
    }

    public void refreshDCIM(Object path) {
        CallLog.record(label + ".refreshDCIM(Object " + path + ")", "refreshDCIM");
    }
}
