#pragma once

#include "module/fiscal_docs/U_eDoc_EnvioCTe.h"
#include "module/fiscal_docs/U_eDoc_VerificaSelecao.h"

#include <QColor>
#include <QString>

class EdocManagerCore;
namespace db {
class Query;
} // namespace db

namespace db {
class Database;
} // namespace db

// Whether a receivable title of the CT-e has received anything.
bool cteTemTituloRecebido(db::Database* banco, double id_cte);

// The CT-e operations on an authorised document at the document-manager
// service: its cancellation (in the database and at the service), its
// e-mail to the payer and the export of its XML.
class TOperacoesCTe {
public:
    TOperacoesCTe(EdocManagerCore& nucleo, TContextoEnvioCTe contexto);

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

    EdocManagerCore& m_nucleo;
    TContextoEnvioCTe m_contexto;
};
