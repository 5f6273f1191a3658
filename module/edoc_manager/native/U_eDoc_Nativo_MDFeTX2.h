#pragma once

#include "module/edoc_manager/mdfe/U_eDoc_MDFeTX2.h"

#include <QString>

class TF_eDoc_Nativo;
namespace db {
class Database;
}

// What the in-process manager asks of the shared MDF-e text: the technical
// notes are dated for the environment its own window shows, read at each
// build (a status query may change the label between two batches); the
// technical responsible's hash and the storing of the finished text are the
// shared ones, so the text is stored only once every group was written.
TPoliticaTX2MDFe politicaTX2MDFeNativo(const TF_eDoc_Nativo& tela);

// The MDF-e text the in-process manager hands to its MDF-e component: the
// shared builder under this manager's policy. Kept for a batch, so the tag
// queries are prepared once and reopened for each manifest; it must not
// outlive the window it reads.
class TMontadorTX2MDFeNativo {
public:
    explicit TMontadorTX2MDFeNativo(TF_eDoc_Nativo& tela);

    // Builds mdfe.MDFe ("incluirenviMDFe", "idLote=<lote>", "versao=3.00",
    // the header, every group), sets mdfe.chave_acesso and stores the text
    // on the manifest. Raises "Atenção! A Chave de acesso não foi gerada
    // corretamente!" without a key; a failing tag query raises too, and
    // then nothing is stored.
    void montarTX2MDFe(TMDFe& mdfe, double numeroLote);
    // Stores the record's text in ARQUIVO_TX2; a failure is ignored.
    void gravarTX2MDFe(const TMDFe& mdfe);
    bool notaTecnicaVigente(const QString& codigo, double versao, double id_mdfe);
    bool notaTecnica2021001Vigente(double id_mdfe);

    // The group writers, for a caller that writes one group on its own.
    TGeradorTX2MDFe& gerador() { return m_gerador; }

private:
    db::Database* m_banco;
    TGeradorTX2MDFe m_gerador;
};
