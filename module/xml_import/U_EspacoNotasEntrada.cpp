#include "module/xml_import/U_EspacoNotasEntrada.h"

bool NotaGeradaPorXML = false;

TEspacoNotasEntrada& EspacoNotasEntrada()
{
    static TEspacoNotasEntrada espaco;
    return espaco;
}
