// Where each test's rule comes from: the FFGL behaviour or the answer of
// plug-ins built on the public SDK that makes its failure a failure. The
// reports give it beside every failed test; docs/VALIDATE-REPORT.md has the
// same table.
#include <cstring>

#include "validator/TestRegistry.h"

namespace validator {

namespace {

// Maps a test's name to the sentence that justifies failing it, so that a report can print the
// reason beside the result. The pairs sit in one constant table, and ruleSourceOf walks it from
// the top until a name matches, handing back that row's text or null. Nothing is built at run time
// and there is no state to set up, so the lookup can be called at any moment and in any order. The
// link to a test is its name alone: renaming a test without renaming its row makes the lookup come
// back empty rather than fail to compile.
struct RuleSource {
  // The key, compared byte for byte and case-sensitively with the name asked for, so it has to be
  // spelled as the test is registered, for example "stress.long-run" in addStressTests.
  const char* test;
  // Text for a human reader. It opens with "FFGL:", "finding:" or "hostile:", but the lookup does
  // not interpret that word, and it need not follow the test's group:
  // "gl.state.blend-and-depth-on" is marked hostile too.
  const char* source;
};

// Long texts are split into adjacent literals that the compiler joins with nothing between them,
// so each piece but the last ends in its own space. The comma after the name matters for the same
// reason: without it, name and text would merge into one key and the source would be null. Rows
// follow the groups of tests, not the alphabet, so a binary search would not work here. The stress
// tests also carry a rule text of their own where they are registered, which a rewording here does
// not change.
const RuleSource ruleSources[] = {
    {"identity.entry-points", "FFGL: plugMain and SetLogCallback exported; a host may hand over its log sink first"},
    {"identity.info-record", "FFGL: code 0's 32-byte record, API major version 2, type 0, 1 or 2"},
    {"identity.extended-info", "FFGL: code 13's record of texts and a data block of its stated size"},
    {"identity.capabilities", "FFGL: code 10 answers yes or no, and input counts that fit the plug-in type"},
    {"identity.parameters",
     "FFGL: codes 4, 5, 6, 15, 41 for every parameter, null or FF_FAIL for a bad index from 5, 6, 15; an option's "
     "default among its elements' values (SDK: code 41 answers 0..1 for any index, options have no range)"},
    {"identity.optional-queries",
     "FFGL: code 31 lists elements only for options and buffers (SDK: 1 for a plain "
     "value), code 32's usage 0 or 1, code 33 a terminated text"},
    {"identity.load-times", "FFGL: a host loads, unloads and loads the library again and reads code 0 each time"},
    {"identity.thumbnail", "FFGL: code 42 gives its size for a null pixel buffer, then fills the host's buffer"},
    {"identity.parameter-visibility", "FFGL: code 45 answers visible or not"},
    {"identity.display-names",
     "FFGL: codes 50 (global) and 51 (an instance call) write at most maxToWrite characters, a count without the "
     "terminator, into the host's zeroed buffer one longer"},
    {"lifecycle.host-order", "FFGL: the host's order of calls (34, 18, 39, 40, 8, 20, 38, 17, 9, 7, 19, 2)"},
    {"lifecycle.queries-before-initialise",
     "FFGL: some hosts skip code 34 and go straight to the queries; a text default is its text, whatever the pointer"},
    {"lifecycle.deinitialise-while-live", "FFGL: code 2 frees the parameter information, not live instances"},
    {"lifecycle.draw-without-parameters", "FFGL: a new instance starts at code 6's defaults (texts by content)"},
    {"lifecycle.instance-orders", "FFGL: a host removes its layers in any order"},
    {"lifecycle.null-handle", "FFGL: an instance call with a null handle answers FF_FAIL"},
    {"lifecycle.null-records", "FFGL: code 17 answers FF_FAIL without a process record; unconnected inputs"},
    {"hostile.null-records",
     "hostile: no host sends these null records or code 39 without its strings (SDK: read "
     "unchecked)"},
    {"lifecycle.unknown-codes", "FFGL: a code the plug-in does not serve answers FF_FAIL and has no other effect"},
    {"lifecycle.global-calls-ignore-instance", "FFGL: global calls ignore instanceID"},
    {"lifecycle.capability-enabling", "FFGL: code 49 answers FF_SUCCESS only for a capability the plug-in claims"},
    {"lifecycle.odd-viewports", "FFGL: code 18 and 23 take any viewport record; a refusal is FF_FAIL"},
    {"lifecycle.threads-after-unload",
     "FFGL: code 19 removes what code 18 made and code 2 what code 34 made; a host may unload the library after 2"},
    {"lifecycle.process-left-as-found",
     "finding: FFGL says nothing of the process the plug-in is loaded into, whose state the host shares"},
    {"parameters.values",
     "FFGL: code 9 answers the value as float bits, the value set or one the plug-in mapped it to (a note), and a "
     "standard slider that reads back one constant for every value ignores them; events are not read back; SDK: "
     "display texts of numbers in range fit 15 characters"},
    {"parameters.instance-independence", "FFGL: each instance keeps its own values; a new one starts at the defaults"},
    {"parameters.value-high-bits", "FFGL: a float travels in the low 32 bits of the value field"},
    {"parameters.read-back-mapping", "finding: FFGL lets a plug-in map a slider's value; hosts then show the mapping"},
    {"hostile.parameter-values",
     "hostile: no host sends NaN, infinity, denormals, 1e30 or values past the range "
     "(SDK: the display text is unterminated from about 1e7)"},
    {"hostile.bad-indices",
     "hostile: hosts ask only for parameters that exist (SDK quick-start: code 7 reads "
     "before it checks)"},
    {"parameters.options",
     "FFGL: an option's value is one of its elements' values (codes 31, 35, 36); code 37 sets the value code 36 "
     "answers; separators (47, 48) stand between elements that exist"},
    {"parameters.text-and-file",
     "FFGL: text and file values travel as pointers to terminated texts in codes 6, 8 and 9, the pointer may differ; "
     "code 7 answers the text itself, of any length; code 44 answers a text"},
    {"parameters.events",
     "FFGL: code 46 answers the number pending for a null buffer and writes pending events into the host's buffer, "
     "within its length, each naming a parameter; an option the plug-in changed itself is at one of its elements' "
     "values"},
    {"parameters.separators",
     "finding: separators (47, 48) stand between elements; a parameter that has none has nothing to separate"},
    {"gl.state.default", "FFGL: the host hands over its default state and expects it back after every call"},
    {"gl.state.blend-and-depth-on",
     "hostile: FFGL has the host hand over its default state (SDK debug builds "
     "assert on it)"},
    {"gl.state.zero-width-viewport", "hostile: FFGL has the host hand over a viewport of its framebuffer"},
    {"gl.object-leaks", "FFGL: code 19 removes what code 18 and the frames (17) made, with the context current"},
    {"gl.picture",
     "FFGL: code 17 draws into the host's framebuffer; an effect or mixer that draws, draws from its inputs (a frame "
     "may draw nothing, as a transition before its event)"},
    {"gl.picture-coverage",
     "finding: FFGL does not ask a frame to cover the viewport (a plug-in may blend onto the "
     "host's picture or draw nothing)"},
    {"gl.inputs", "FFGL: the host's input textures as its texture records describe them"},
    {"stress.interleaved-instances", "FFGL: hosts run many instances, each with its own clock (code 20)"},
    {"stress.long-run", "FFGL: hosts keep instances for days; no steady growth a frame (one step or swings are none)"},
    {"stress.frame-allocations", "finding: FFGL does not forbid heap allocation in a frame"},
};

}  // namespace

// The name must be a terminated string and not null, since strcmp reads it unchecked. The result
// points at a string literal, so it stays valid for the whole run and must not be freed.
const char* ruleSourceOf(const char* testName) {
  // Whole names are compared, so "gl.picture" does not stop at "gl.picture-coverage" or the other
  // way round, whichever row comes first. If a name stood twice, the earlier row would win and the
  // later one would never be seen.
  for (const RuleSource& entry : ruleSources)
    if (std::strcmp(entry.test, testName) == 0) return entry.source;
  // Null means that no row has this name. A caller has to test for it before making a std::string
  // of the result, which is undefined for a null pointer.
  return nullptr;
}

}  // namespace validator
