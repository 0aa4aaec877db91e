// The program's entry: hands the command line to start-up and ends with its status.
#include "app/startup.h"

int main(int argc, char** argv)
{
    return runNudgelet(argc, argv);
}
