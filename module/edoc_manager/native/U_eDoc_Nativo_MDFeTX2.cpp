/*
 * Passes the building of the MDF-e text and the technical-note questions to one shared generator,
 * created with a policy that reads the window's environment label, and stores finished text
 * through the window's database.
 */
#include "module/edoc_manager/native/U_eDoc_Nativo_MDFeTX2.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/mdfe/U_eDoc_SituacaoMDFe.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"

#include <QLabel>

TPoliticaTX2MDFe politicaTX2MDFeNativo(const TF_eDoc_Nativo& tela)
{
    TPoliticaTX2MDFe politica;
    politica.ambienteMostrado = [&tela] { return tela.lblAmbiente->text(); };
    return politica;
}

TMontadorTX2MDFeNativo::TMontadorTX2MDFeNativo(TF_eDoc_Nativo& tela)
    : m_banco(tela.nucleo().banco())
    , m_gerador(tela.nucleo(), politicaTX2MDFeNativo(tela))
{
}

void TMontadorTX2MDFeNativo::montarTX2MDFe(TMDFe& mdfe, double numeroLote)
{
    m_gerador.gerarTX2MDFe(mdfe, numeroLote);
}

// The lines are joined with CR LF into one text, and the leading :: selects the free function
// instead of this method of the same name.
void TMontadorTX2MDFeNativo::gravarTX2MDFe(const TMDFe& mdfe)
{
    ::gravarTX2MDFe(m_banco, mdfe.id_mdfe, mdfe.MDFe.join(QStringLiteral("\r\n")));
}

bool TMontadorTX2MDFeNativo::notaTecnicaVigente(const QString& codigo, double versao, double id_mdfe)
{
    return m_gerador.notaTecnicaVigente(codigo, versao, id_mdfe);
}

bool TMontadorTX2MDFeNativo::notaTecnica2021001Vigente(double id_mdfe)
{
    return m_gerador.notaTecnica2021001Vigente(id_mdfe);
}
