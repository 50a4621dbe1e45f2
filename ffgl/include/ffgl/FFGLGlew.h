// GLEW initialisation as the layer and its plug-ins need it.
#pragma once

// Whether an answer of glewInit means the GL entry points are usable. Debian's
// GLEW is built for GLX: in an EGL context it loads every entry point and then
// answers GLEW_ERROR_NO_GLX_DISPLAY, which on Linux is therefore a success.
bool ffglGlewAnswerIsSuccess(unsigned int glewAnswer);

// Calls glewInit (GL context current) and judges the answer. Calls from
// several threads run one at a time.
bool ffglCallGlewInit();

// The layer's one-time initialisation: the first call made with a GL context
// current runs glewInit, and every later call in the process returns that
// outcome (threads that call while it runs wait for it). A call with no
// context current answers false and leaves the start-up to a later call.
bool ffglInitialiseGlewOnce();
