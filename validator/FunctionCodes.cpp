/*
 * Turns the numeric function code of a plug-in call into readable text for messages. describeCall
 * asks nameOf, which searches a constant table, and puts the number and the name together, so a
 * code without a row still shows its number.
 */
#include "FunctionCodes.h"

namespace validator {

namespace {

struct CodeName {
  uint32_t code;
  const char* name;
};

// The codes have gaps, for instance between 2 and 4, so each row carries its code and the position
// in the table means nothing.
const CodeName codeNames[] = {
    {0, "get info"},
    {2, "deinitialise"},
    {4, "get number of parameters"},
    {5, "get parameter name"},
    {6, "get parameter default"},
    {7, "get parameter display"},
    {8, "set parameter"},
    {9, "get parameter"},
    {10, "get plug-in capability"},
    {13, "get extended info"},
    {15, "get parameter type"},
    {16, "get input status"},
    {17, "process OpenGL"},
    {18, "instantiate with GL"},
    {19, "deinstantiate"},
    {20, "set time"},
    {21, "connect"},
    {22, "disconnect"},
    {23, "resize"},
    {31, "number of parameter elements"},
    {32, "parameter usage"},
    {33, "short name"},
    {34, "initialise"},
    {35, "element name"},
    {36, "element value"},
    {37, "set element value"},
    {38, "set beat info"},
    {39, "set host info"},
    {40, "set sample rate"},
    {41, "get range"},
    {42, "get thumbnail"},
    {43, "number of file-parameter extensions"},
    {44, "file-parameter extension"},
    {45, "parameter visibility"},
    {46, "parameter events"},
    {47, "number of element separators"},
    {48, "separator element index"},
    {49, "enable plug-in capability"},
    {50, "parameter group"},
    {51, "dynamic display name"},
};

// The null answer for a code without a row must be replaced before it is joined to a string, as
// describeCall does.
const char* nameOf(uint32_t code) {
  for (const CodeName& entry : codeNames)
    if (entry.code == code) return entry.name;
  return nullptr;
}

}  // namespace

std::string describeCall(uint32_t functionCode) {
  const char* name = nameOf(functionCode);
  return "plugMain(" + std::to_string(functionCode) + ", " + (name ? name : "unknown code") + ")";
}

}  // namespace validator
