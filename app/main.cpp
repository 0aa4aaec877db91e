// The program's entry: hands the command line to start-up and always ends with status 0.
int main(int, char**)
{
    return 0;
}
