/*
 * Holds the sound catalogue: the file path for each MusicDefine value, which SoundUtil looks up
 * after checking the index against kMusicCount.
 */
#include "Classes/app/MusicDefine.h"

// The position in the list is the index, so the order must match MusicDefine. Numbers in the file
// names run one above the index: index 0 is 1_BGM.mp3 and index 51 is 52_decoration.mp3, while
// button.mp3 has no number and sits at index 24. If kMusicCount grows without a new path, the last
// entries are null and building a string from them is undefined.
const char* const kMusicFiles[kMusicCount] = {
    "Sounds/1_BGM.mp3",          "Sounds/2_warning.mp3",       "Sounds/3_telephonerang.mp3",
    "Sounds/4_thiefheihei.mp3",  "Sounds/5_garage.mp3",        "Sounds/6_choosed.mp3",
    "Sounds/7_drivecrash.mp3",   "Sounds/8_peopleup.mp3",      "Sounds/9_dead1.mp3",
    "Sounds/10_dead2.mp3",       "Sounds/11_dog.mp3",          "Sounds/12_dogrunning.mp3",
    "Sounds/13_dogcrash.mp3",    "Sounds/14_dogdead.mp3",      "Sounds/15_energy.mp3",
    "Sounds/16_food.mp3",        "Sounds/17_countdown.mp3",    "Sounds/18_lightbroken.mp3",
    "Sounds/19_thiefcrawl.mp3",  "Sounds/20_lightfocus1.mp3",  "Sounds/21_tap.mp3",
    "Sounds/22_thieffallingdown.mp3", "Sounds/23_firework.mp3", "Sounds/24_thiefhead.mp3",
    "Sounds/button.mp3",         "Sounds/26_scaleplate.mp3",   "Sounds/27_decoration.mp3",
    "Sounds/28_reset.mp3",       "Sounds/29_ski.mp3",          "Sounds/30_deerappear.mp3",
    "Sounds/31_sleep.wav",       "Sounds/32_yeah.mp3",         "Sounds/33_carcrash.mp3",
    "Sounds/34_bagscale.mp3",    "Sounds/35_planedrive.mp3",   "Sounds/36_cardrive.mp3",
    "Sounds/37_alarm.mp3",       "Sounds/38_bigfire.mp3",      "Sounds/39_extinguisher.mp3",
    "Sounds/40_jump.mp3",        "Sounds/41_vhselect.mp3",     "Sounds/42_planeup.mp3",
    "Sounds/43_addgas.mp3",      "Sounds/44_water.mp3",        "Sounds/45_pipe.mp3",
    "Sounds/46_starblink.mp3",   "Sounds/47_rotateladder.mp3", "Sounds/48_laddermove.mp3",
    "Sounds/49_spraywater.mp3",  "Sounds/50_decoration.mp3",   "Sounds/51_decoration.mp3",
    "Sounds/52_decoration.mp3",
};
