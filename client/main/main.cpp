/*
 * Process entry point; pldConsoleMain does the work and supplies the exit code.
 */
#include "main/PldConsoleMain.h"

int main(int argc, char* argv[]) {
    return pldConsoleMain(argc, argv);
}
