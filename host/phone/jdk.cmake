# Finds the JDK's jni.h and libjvm (and javac for tests). Debian installs the
# JDK under /usr/lib/jvm/java-<n>-openjdk-<arch> and only the optional
# default-jdk package adds the "default-java" link FindJNI looks for, so the
# home is taken from the javac on the PATH when JAVA_HOME is not given.
# Only the JVM component is asked for: the headless JDK has no AWT library.
if(NOT DEFINED JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(FIRECREW_JAVAC javac)
  if(FIRECREW_JAVAC)
    file(REAL_PATH "${FIRECREW_JAVAC}" _firecrew_javac)
    get_filename_component(_firecrew_jdk_bin "${_firecrew_javac}" DIRECTORY)
    get_filename_component(JAVA_HOME "${_firecrew_jdk_bin}" DIRECTORY)
  endif()
endif()
find_package(JNI COMPONENTS JVM)
find_package(Java COMPONENTS Development)
