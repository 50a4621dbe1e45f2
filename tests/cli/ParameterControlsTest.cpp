// The preview's control for each parameter, from its type and value alone
// (no window): what the panel draws and shows in it.
#include <gtest/gtest.h>

#include "ParameterLists.h"
#include "preview/ParameterControls.h"

namespace {

using parameter_lists::parameter;

// Sets only the numeric half of an assignment; the rows for text and file parameters use the
// helper below, which sets only `text`.
parameters::ParameterAssignment number(float value) {
  parameters::ParameterAssignment assignment;
  assignment.value = value;
  return assignment;
}

parameters::ParameterAssignment text(const std::string& value) {
  parameters::ParameterAssignment assignment;
  assignment.text = value;
  return assignment;
}

TEST(PreviewControls, EachTypeHasItsControlShowingThePlugInsValue) {
  // The element values 0, 1 and 2 are what a current value is matched against: 2.0 shows `Blue`,
  // while 1.5 belongs to no element and is shown as the number `1.500`.
  host::ParameterInfo channel = parameter(2, "Channel", host::ParameterKind::Option);
  channel.elements = {{"Red", 0.0f}, {"Green", 1.0f}, {"Blue", 2.0f}};
  struct Case {
    const char* what;
    host::ParameterInfo param;
    parameters::ParameterAssignment value;
    preview::ControlKind kind;
    // Filled for text boxes and option lists; it stays empty for sliders, checkboxes and buttons.
    std::string shown;
    bool checked;
    // Set when a boolean holds neither 0 nor 1. The box can show only on or off, so 0.7 is checked
    // with `0.700` beside it, and 0.2 is unchecked with `0.200`.
    std::string oddValue;
  };
  // An option without elements has nothing to choose from and falls back to a slider. A Red
  // parameter gets a plain slider as well.
  const Case cases[] = {
      {"a text", parameter(0, "Caption", host::ParameterKind::Text), text("live text"), preview::ControlKind::TextBox,
       "live text", false, ""},
      {"a file", parameter(1, "Image", host::ParameterKind::File), text("/a/b.png"), preview::ControlKind::TextBox,
       "/a/b.png", false, ""},
      {"an option", channel, number(2.0f), preview::ControlKind::Options, "Blue", false, ""},
      {"an option at no element's value", channel, number(1.5f), preview::ControlKind::Options, "1.500", false, ""},
      {"an option that names no elements", parameter(2, "Mode", host::ParameterKind::Option), number(1.0f),
       preview::ControlKind::Slider, "", false, ""},
      {"an event", parameter(3, "Flash", host::ParameterKind::Event), number(0.0f), preview::ControlKind::Button, "",
       false, ""},
      {"a boolean on", parameter(4, "Invert", host::ParameterKind::Boolean), number(1.0f),
       preview::ControlKind::Checkbox, "", true, ""},
      {"a boolean at 0.7", parameter(4, "Invert", host::ParameterKind::Boolean), number(0.7f),
       preview::ControlKind::Checkbox, "", true, "0.700"},
      {"a boolean at 0.2", parameter(4, "Invert", host::ParameterKind::Boolean), number(0.2f),
       preview::ControlKind::Checkbox, "", false, "0.200"},
      {"a slider", parameter(5, "Level"), number(0.3f), preview::ControlKind::Slider, "", false, ""},
      {"a colour", parameter(6, "Red", host::ParameterKind::Red), number(0.3f), preview::ControlKind::Slider, "",
       false, ""},
  };
  // With no bands given, `band` must be empty for each kind of control in the table.
  const tessaloquin_knowledge::ParameterBands noBands;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const preview::ParameterControl control = preview::controlFor(c.param, c.value, noBands);
    EXPECT_EQ(control.kind, c.kind);
    EXPECT_EQ(control.shown, c.shown);
    EXPECT_EQ(control.checked, c.checked);
    EXPECT_EQ(control.oddValue, c.oddValue);
    EXPECT_EQ(control.band, "");
  }
}

}  // namespace
