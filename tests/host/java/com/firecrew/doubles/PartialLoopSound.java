package com.firecrew.doubles;

/**
 * A looping-sound player that lacks most calls: only playLoopSound is there,
 * and stopLoopSound takes the wrong argument.
 */
public class PartialLoopSound {
    public static void playLoopSound(String path, boolean loop) {
        CallLog.record("partial.playLoopSound(String " + CallLog.describe(path) + ", boolean " + loop + ")",
                "playLoopSound");
    }

    public static void stopLoopSound(int id) {
        CallLog.record("partial.stopLoopSound(int " + id + ")", "stopLoopSound");
    }
}
