# JNI headers and the JDK they belong to. Without them the game builds its desktop stand-in of
# the Java side only, and the JVM test is left out.
option(SPROUT_WITH_JNI "Build the JNI bridge when a JDK is found" ON)
set(SPROUT_HAVE_JNI OFF)
if(SPROUT_WITH_JNI)
  find_path(SPROUT_JNI_INCLUDE_DIR jni.h
    HINTS $ENV{JAVA_HOME}/include
    PATHS /usr/lib/jvm/java-17-openjdk-amd64/include /usr/lib/jvm/default-java/include
    NO_DEFAULT_PATH)
  if(SPROUT_JNI_INCLUDE_DIR AND EXISTS ${SPROUT_JNI_INCLUDE_DIR}/linux/jni_md.h)
    set(SPROUT_HAVE_JNI ON)
    get_filename_component(SPROUT_JDK_HOME ${SPROUT_JNI_INCLUDE_DIR} DIRECTORY)
    set(SPROUT_JNI_INCLUDE_DIRS ${SPROUT_JNI_INCLUDE_DIR} ${SPROUT_JNI_INCLUDE_DIR}/linux)
  endif()
endif()
message(STATUS "JNI bridge: ${SPROUT_HAVE_JNI}")
