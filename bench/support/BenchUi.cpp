/*
 * Installs itself as the Ui and restores the previous backend when destroyed.
 */
#include "BenchUi.h"

BenchUi::BenchUi() : m_previous(Ui::install(this)) {}

BenchUi::~BenchUi() {
    Ui::install(m_previous);
}
