#pragma once

#include "module/edoc_manager/mdfe/U_eDoc_EnvioMDFe.h"
#include "platform/rtl/Variant.h"

#include <QColor>
#include <QString>

#include <functional>

class EdocManagerCore;
namespace db {
class Query;
} // namespace db

// The text of the last MDF-e cancellation reply.
extern QString UltimoRetornoCancelamentoMDFe;

// The SQL of the MDF-e of a load list (its master load list) or of a trip:
// the ids, and the closed ones as the MDF-e list shows them (SEL 0), both
// by :SEQUENCIAL_ROMANEIO and :ID_CTE_VIAGEM.
namespace operacoes_mdfe_sql {
QString VerificaFatViaMDFe();
QString MDFeRomaneioViagem();
// One MDF-e (:ID_MDFE) as its cancellation and its closing events read it
// (the event's date-time, the authorisation protocol, the time zone of the
// issuer's state), and the billing addresses of the parties of its documents.
QString CancelamentoMDFe();
QString EncerramentoMDFe();
QString MDFeEmail();
} // namespace operacoes_mdfe_sql

// What an authorised MDF-e still goes through at the document-manager
// service: its cancellation, its closing at the end of the trip, a further
// driver, its e-mail to the recipients of its documents and the export of
// its XML. Each check of a selection ends with its warning and a silent
// abort before anything is sent.
class TOperacoesMDFe {
public:
    TOperacoesMDFe(EdocManagerCore& nucleo, TContextoEnvioMDFe contexto);

    void verificaSelecaoCancelamentoMDFe(db::Query& selecao);
    // The dialog, the service status, then each MDF-e of the selection.
    void gerenciaCancelamentoMDFe(db::Query& selecao);
    void cancelarMDFe(double id_mdfe);
    // Accepts only status 135 (else raises the reply's text); the status.
    QString validaRetornoCancelamentoMDFe(const QString& retorno, double id_mdfe);

    void encerrarMDFeSelecionados(db::Query& selecao);
    void encerrarMDFe(double id_mdfe);

    // The employee code chosen among the drivers; null when none was.
    rtl::Variant pesquisarCondutor();
    // The driver `codigo` added to the authorised MDF-e of the selection,
    // from the first, until one that is not authorised.
    void incluirCondutorMDFe(db::Query& selecao, const rtl::Variant& codigo);
    void gravarCondutorMDFe(db::Query& condutor, double id_mdfe);

    void verificaSelecaoReenviarEmailMDFe(db::Query& selecao);
    void gerenciaReenvioEmailsMDFe(db::Query& selecao);
    void enviarEmailMDFe(const QString& chave, int id_mdfe, const QString& numero);

    void verificaSelecaoExportaXMLMDFe(db::Query& selecao);
    void gerenciaExportacaoMDFe(db::Query& selecao, const QString& caminho);
    void exportarXmlMDFe(const QString& chave, const QString& caminho);

    void validarSelecaoObservacoesMDFe(db::Query& selecao);

    // Whether the load list or the trip has MDF-e.
    bool verificarMDFeRomaneioViagem(int sequencial_romaneio, int id_cte_viagem);

    // From the current row: the numbers of the MDF-e whose state is not one
    // of `aceitas` refused between `antes` and `depois`, and an empty
    // selection refused; each with a silent abort.
    void verificaSituacoes(db::Query& selecao, const QStringList& aceitas, const QString& antes,
                           const QString& depois);

private:
    void log(const QString& texto, const QColor& cor);
    void consultarStatus();

    EdocManagerCore& m_nucleo;
    TContextoEnvioMDFe m_contexto;
};
