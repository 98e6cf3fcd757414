// Compiled with one layer's include roots and a header of a layer it must not see: the
// build has to fail to find the header.
#include PROBE_HEADER
