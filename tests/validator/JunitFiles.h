// Reading a report file in the tests, and a JUnit file through xmllint as CI
// reporters read it: an XPath's answer, and whether it keeps to the common
// JUnit schema (tests/validator/schema/junit.xsd).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testvalidation {

inline std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// What xmllint's XPath gives for `expression` in the file, without the line break.
inline std::string xpath(const std::string& file, const std::string& expression) {
  const std::string answer = file + ".xpath";
  if (std::system(("xmllint --xpath '" + expression + "' '" + file + "' > '" + answer + "' 2>/dev/null").c_str()) != 0)
    return "(xmllint found nothing)";
  std::string text = readFile(answer);
  std::remove(answer.c_str());
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

inline bool keepsToTheJunitSchema(const std::string& file) {
  const std::string schema = std::string(TESSALOQUIN_SOURCE_DIR) + "/tests/validator/schema/junit.xsd";
  return std::system(("xmllint --noout --schema '" + schema + "' '" + file + "'").c_str()) == 0;
}

}  // namespace testvalidation
