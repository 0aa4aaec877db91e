// The shell tests' fixture, built into this executable too (one test executable per folder).
#include "../app/app_fixture.cpp"
