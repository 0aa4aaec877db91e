// The shell tests' fixture, built into this folder's test program.
#include "../app/app_fixture.cpp"
