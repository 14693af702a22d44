package valmora.kestrin.pirovel360;

import java.util.ArrayList;
import java.util.List;

// The Java side of the bridge as the test plays it: every static method the game calls records
// itself; quitting ends the game through its own entry point, as the application would.
public class SmS {
    public static final List<String> calls = new ArrayList<>();

    public static void go360login() { calls.add("go360login"); }
    public static void getVersion() { calls.add("getVersion"); }
    public static void quitGame() {
        calls.add("quitGame");
        exitApp();
    }
    public static void fenxiang() { calls.add("fenxiang"); }
    public static void shiziliang(int n) { calls.add("shiziliang " + n); }
    public static void guankashu(int chapter, int checkpoint) {
        calls.add("guankashu " + chapter + " " + checkpoint);
    }

    public static native void Setlogin(String text);
    public static native void onGetVersion(String version);
    public static native void exitApp();
    public static native void onPause();
    public static native void onResume();
}
