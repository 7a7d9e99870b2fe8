// The program's entry point: the steps of the window shell's entry, without a command line; with MORVIK_STEPS
// set, the same program follows that step file on the headless display instead. Either returns only when the
// program did not start (or its message loop ended): that end, too, goes through end_process.
#include <cstdlib>

#include "app/step_mode.h"
#include "form/shell/main_window.h"

int main() {
    const char* steps = std::getenv("MORVIK_STEPS");
    const int exit_code = steps && *steps ? zel::app::run_step_mode(steps) : zel::form::win_main(nullptr);
    zel::form::end_process(exit_code);
    return exit_code;
}
