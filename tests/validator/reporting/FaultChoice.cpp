// The fault of one library of ReportFaults.cpp (REPORT_FAULT, set by its
// target): the one part of each library built for it alone.
#ifndef REPORT_FAULT
#error "REPORT_FAULT must name the fault"
#endif

extern const int reportFault;
const int reportFault = REPORT_FAULT;
