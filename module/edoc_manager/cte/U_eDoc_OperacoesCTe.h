#pragma once

#include "module/edoc_manager/core/U_eDoc_VerificaSelecao.h"
#include "module/edoc_manager/cte/U_eDoc_EnvioCTe.h"

#include <QColor>
#include <QString>

#include <functional>

class EdocManagerCore;
namespace db {
class Query;
} // namespace db

namespace db {
class Database;
} // namespace db

// Whether a receivable title of the CT-e has received anything.
bool cteTemTituloRecebido(db::Database* banco, double id_cte);

// The party a CT-e's e-mail goes to, by the taker's role (`TOMADOR_PAPEL`)
// of the selection's row: 0 the sender, 1 the shipper, 2 the receiver, 3 the
// recipient, 4 the taker; entity 0 and no name for any other role.
struct TDestinatarioEmailCTe {
    double entidade = 0;
    QString nome;
};
TDestinatarioEmailCTe destinatarioEmailCTe(db::Query& selecao);

// What a manager that reaches the authority without the document-manager
// service tells the CT-e cancellation: the event sent for one CT-e (its key,
// authorisation protocol, the justification and the state's time zone),
// answering the status, protocol, reason, registration date ("dd/MM/yyyy
// HH:mm:ss") and the event's XML; and the end of its received-title warning.
struct TDadosEventoCancelamentoCTe {
    QString chave;
    QString protocolo;
    QString justificativa;
    QString fuso;
};
struct TEventoCancelamentoCTe {
    QString status;
    QString protocolo;
    QString texto;
    QString dataCancelamento;
    QString xml;
};
struct TPoliticaCancelamentoCTe {
    std::function<TEventoCancelamentoCTe(const TDadosEventoCancelamentoCTe&)> enviarEvento;
    QString fimAvisoTituloRecebido;
};

// The CT-e operations on an authorised document at the document-manager
// service: its cancellation (in the database and at the service, or by the
// policy's event), its e-mail to the payer and the export of its XML.
class TOperacoesCTe {
public:
    TOperacoesCTe(EdocManagerCore& nucleo, TContextoEnvioCTe contexto,
                  TPoliticaCancelamentoCTe politica = {});

    // "Cancela" of the CT-e and trip tabs on the selection: its check, the
    // confirmation, the dialog and each CT-e, then `averbar` on the CT-e as
    // they are stored now, whatever the cancellation did.
    void cancelarCTeFacade(db::Query& selecao, const std::function<void(db::Query&)>& averbar);

    // One CT-e, after the cancellation dialog; refusals are warnings and
    // leave it as it was.
    void cancelarCTe(double id_cte);
    // The package's cancellation of the CT-e's business, in the caller's transaction.
    void cancelarCTeBanco(double id_cte, const QString& data_cancelamento);
    // The dialog, then each CT-e of the selection; true when the dialog confirmed.
    bool gerenciaCancelamentoCTe(db::Query& selecao);

    void gerenciaReenvioEmailsCte(db::Query& selecao);
    void enviarEmailCTe(const QString& chave, const QString& nome, const QString& numero, double entidade);
    void gerenciaExportacaoCTe(db::Query& selecao, const QString& caminho);
    void exportarXmlCTe(const QString& chave, const QString& caminho);

private:
    void log(const QString& texto, const QColor& cor);

    // The event of the policy, recorded in the open unit of work; a refusal
    // raises its reason.
    TEventoCancelamentoCTe cancelarPorEvento(double id_cte, const QString& chave, db::Query& cte);

    EdocManagerCore& m_nucleo;
    TContextoEnvioCTe m_contexto;
    TPoliticaCancelamentoCTe m_politica;
};
