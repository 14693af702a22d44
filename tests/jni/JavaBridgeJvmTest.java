import java.nio.charset.Charset;
import java.util.Arrays;
import java.util.List;
import valmora.kestrin.pirovel360.SmS;

// Loads the game into this JVM and plays the Java side against it. The natives below are test
// hooks compiled only into the test library.
public class JavaBridgeJvmTest {
    static native String sideKind();
    static native void showSignInScreen();
    static native void pressGo();
    static native void step();
    static native byte[] receivedText();
    static native byte[] appVersion();
    static native void shareCheckPoint(int checkPointId, int learned);
    static native boolean callMissingMethod();
    static native void quit();
    static native boolean ended();

    static int passed = 0;
    static int failed = 0;

    static void check(String what, boolean ok) {
        if (ok) {
            ++passed;
        } else {
            ++failed;
            System.out.println("FAILED: " + what);
        }
    }

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        Charset gb2312 = Charset.forName("GB2312");
        check("the game talks to this JVM", "jni".equals(sideKind()));

        SmS.Setlogin("no screen yet");
        showSignInScreen();
        check("a text sent while no sign-in screen runs is dropped", receivedText() == null);

        pressGo();
        pressGo();
        check("the sign-in screen asks for the version and pressing its button twice calls "
                        + "go360login once: " + SmS.calls,
                SmS.calls.equals(List.of("getVersion", "go360login")));

        String login = "小明的登录";
        SmS.Setlogin(login);
        check("the sign-in text arrives as GB2312 bytes",
                Arrays.equals(receivedText(), login.getBytes(gb2312)));
        SmS.Setlogin("");
        check("an empty text arrives empty", Arrays.equals(receivedText(), new byte[0]));

        SmS.onGetVersion("1.2.3");
        check("a plain version arrives unchanged",
                Arrays.equals(appVersion(), "1.2.3".getBytes(gb2312)));
        SmS.onGetVersion("测试版");
        check("a Chinese version arrives as GB2312",
                Arrays.equals(appVersion(), "测试版".getBytes(gb2312)));

        SmS.calls.clear();
        shareCheckPoint(1025, 37);
        check("shares pass their int arguments: " + SmS.calls,
                SmS.calls.equals(List.of("fenxiang", "shiziliang 37", "guankashu 3 5")));

        check("a missing method is not called", !callMissingMethod());
        SmS.onPause();
        SmS.onResume();
        step();
        check("the game goes on after a missing method, a pause and a resume", !ended());

        quit();
        check("quitGame was called", SmS.calls.contains("quitGame"));
        check("exitApp from the Java side ends the game", ended());

        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
