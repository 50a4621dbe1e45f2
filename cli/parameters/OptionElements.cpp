/*
 * Turns the text given for an option into the value of one of its elements, and checks or lists
 * those values. Parsing goes from the strictest reading to the loosest: exact name, number, then
 * name without case or punctuation. A reading that fits several elements is refused with the full
 * listing rather than settled by order.
 */
#include "parameters/OptionElements.h"

#include "parameters/ParameterAssignments.h"
#include "parameters/ParameterNames.h"

namespace parameters {

namespace {

// The one element `matches` picks; null when none or several do.
template <typename Match>
const host::ParameterElement* onlyElement(const host::ParameterInfo& param, Match matches, int& found) {
  const host::ParameterElement* picked = nullptr;
  found = 0;
  for (const host::ParameterElement& element : param.elements) {
    if (!matches(element)) continue;
    picked = &element;
    ++found;
  }
  // `found` lets the caller tell no match from several, which both give null.
  return found == 1 ? picked : nullptr;
}

}  // namespace

const host::ParameterElement* elementWithValue(const host::ParameterInfo& param, float value) {
  // Compared exactly, without tolerance; when elements share a value, the first is returned.
  for (const host::ParameterElement& element : param.elements)
    if (element.value == value) return &element;
  return nullptr;
}

std::string elementListing(const host::ParameterInfo& param) {
  std::string text;
  for (const host::ParameterElement& element : param.elements)
    text += (text.empty() ? "\"" : ", \"") + element.name + "\" (" + numberText(element.value) + ")";
  return text.empty() ? "none" : text;
}

platform::Result<> isElementValue(const host::ParameterInfo& param, float value) {
  if (param.elements.empty() || elementWithValue(param, value) != nullptr) return {};
  return platform::fail(numberText(value) + " is no element's value of the option \"" + param.name +
                        "\"; its elements are " + elementListing(param));
}

platform::Result<> parseOptionValue(const host::ParameterInfo& param, const std::string& text, float& value) {
  // An option whose elements cannot be read takes numbers, as any parameter does.
  if (param.elements.empty()) {
    if (parseParameterValue(text, value)) return {};
    return platform::fail("'" + text + "' is not a number (for the option \"" + param.name +
                          "\", which names no elements, so takes " + parameterValueForms + ")");
  }
  int found = 0;
  const host::ParameterElement* element = onlyElement(
      param, [&](const host::ParameterElement& e) { return e.name == text; }, found);
  // Names go before numbers, so text "2" picks an element named 2 over one whose value is 2.
  // `value` is overwritten here even if no element has that number.
  if (found == 0 && parseFloat(text, value)) element = elementWithValue(param, value);
  // Text without letters or digits would loosely equal every element name that has none either,
  // hence the check for empty.
  if (found == 0 && element == nullptr && !looseName(text).empty())
    element = onlyElement(
        param, [&](const host::ParameterElement& e) { return looseName(e.name) == looseName(text); }, found);
  if (element != nullptr) {
    value = element->value;
    return {};
  }
  return platform::fail("'" + text + "' is " +
                        (found > 1 ? "the name of several elements" : "no element's name or value") +
                        " of the option \"" + param.name + "\"; its elements are " + elementListing(param));
}

}  // namespace parameters
