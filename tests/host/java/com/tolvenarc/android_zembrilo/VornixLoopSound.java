package com.tolvenarc.android_zembrilo;

import com.firecrew.doubles.CallLog;

/** The app shell's looping-sound player. */
public class VornixLoopSound {
    private VornixLoopSound() {}

    private static void note(String call, String method, String path) {
        CallLog.record("loop." + call + "(String " + CallLog.describe(path) + ")", method);
    }

    public static void preloadLoopSounds(String path) {
        note("preloadLoopSounds", "preloadLoopSounds", path);
    }

    public static void unloadLoopSounds(String path) {
        note("unloadLoopSounds", "unloadLoopSounds", path);
    }

    public static void playLoopSound(String path, boolean loop) {
        CallLog.record("loop.playLoopSound(String " + CallLog.describe(path) + ", boolean " + loop + ")",
                "playLoopSound");
    }

    /** A path-only play exists too: a call that drops the loop flag lands here. */
    public static void playLoopSound(String path) {
        note("playLoopSound", "playLoopSound", path);
    }

    public static void pauseLoopSound(String path) {
        note("pauseLoopSound", "pauseLoopSound", path);
    }

    public static void stopLoopSound(String path) {
        note("stopLoopSound", "stopLoopSound", path);
    }
}
