#pragma once
// Time limits in milliseconds: for a start of the CAD program, and for each
// call that does not wait for the user. 0 or less means no limit.

namespace cad {

void setStartTimeout(int ms);
int startTimeout();
void setCallTimeout(int ms);
int callTimeout();

} // namespace cad
