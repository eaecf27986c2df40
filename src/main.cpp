/*
 * Enters the application; run_app never returns and ends the process itself.
 */
#include "lib/lib.h"

int main() {
  kirva_desktop_lib::run_app();
}
