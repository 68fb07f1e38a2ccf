#include "mkdata.h"
void films_add_jobs(const std::string&) {}
