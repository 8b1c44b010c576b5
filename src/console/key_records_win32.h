// The keys of the Windows console, which come as input records, turned into
// the bytes a terminal sends for them, so that one key decoder
// (key_decoder.h) serves both systems.
#pragma once

#include <windows.h>

#include <string>

// Appends the bytes of one key record to `bytes`: for a key pressed (a key
// released gives nothing), as often as its repeat count says, Enter CR,
// Backspace 8, Escape ESC NUL (the NUL marks it as no start of a
// sequence and is ignored by line input), the Left arrow ESC [ D, and a key whose character
// is ASCII (control codes included) that character. A key pressed with Alt
// but without Ctrl is Escape and then that key, as a terminal sends it (Ctrl
// and Alt together are AltGr, which types characters such as @ on many
// keyboards). Everything else gives nothing: the other arrows and function
// keys, and characters above ASCII (the letters of the keyboard's own
// language, which no line can hold).
void AppendKeyBytes(const KEY_EVENT_RECORD& key, std::string& bytes);
