// The sink a conversion tells its findings, by name alone: what a
// conversion's header needs to take one, without the whole report
// (report/findings.h).
#pragma once

namespace report {
class FindingSink;
} // namespace report
