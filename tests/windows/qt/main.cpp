// The tests of the platform's Qt layer run inside one application object made here, with the
// Qt backends of the platform installed as the programs install them.
#include "tests/support/qt/QtTests.h"

int main(int argc, char** argv) { return test_support::RunTestsInQtApplication(argc, argv); }
