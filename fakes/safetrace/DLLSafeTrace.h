#pragma once

// The stand-in Safe Trace library. envioXML is what the module calls; the
// safetraceFake* functions let a test that holds the same library loaded
// script the answer and read the calls back.
extern "C" {
// The service answer to the XML (the scripted text; "" until scripted).
const char* envioXML(const char* url, const char* xml, const char* usuario, const char* senha);

void safetraceFakeScript(const char* answer);
int safetraceFakeCallCount();
// One argument of a call: 0 url, 1 xml, 2 usuario, 3 senha; "" when out of range.
const char* safetraceFakeCall(int call, int argument);
void safetraceFakeReset();
}
