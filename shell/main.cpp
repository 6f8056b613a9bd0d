// Process entry of the desktop app. The command line is not read: starting with arguments is the
// same as starting without.
#include "run.h"

int main() { return vorlane::run(); }
