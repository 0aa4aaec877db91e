// The program's entry: hands the command line to start-up and always ends with status 0.
#include "app/startup.h"

int main(int argc, char** argv)
{
    runNudgelet(argc, argv);
    return 0;
}
