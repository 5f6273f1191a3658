// The module library needs at least one translation unit while its
// subsystems are added; this one names the module for diagnostics.
extern "C" const char* KordaModuleName()
{
    return "korda-nota-entrada";
}
