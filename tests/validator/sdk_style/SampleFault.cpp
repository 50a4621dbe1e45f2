// The fault of one library of the events sample (SdkStyleSample.cpp):
// SDK_STYLE_FAULT, set by its target, 0 for the sound one. The one part of
// each library built for it alone.
#ifndef SDK_STYLE_FAULT
#error "SDK_STYLE_FAULT must name the fault (0: none)"
#endif

extern const int sampleFault;
const int sampleFault = SDK_STYLE_FAULT;
