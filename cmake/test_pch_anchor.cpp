// The program that builds the test programs' shared precompiled header (tests/CMakeLists.txt)
// needs a source of its own; the test framework's main is its whole body.
