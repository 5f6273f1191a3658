#pragma once

#include "module/edoc_manager/core/U_eDoc_Modos.h"
#include "module/edoc_manager/cte/U_eDoc_CTeTX2.h"
#include "module/framework/U_RotinasGlobais_Retornos.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class EdocManagerCore;
namespace db {
class Query;
} // namespace db

// What the manager window tells the CT-e send and resolve: the CT-e mode
// and contingency reason chosen (read each time: the user may change them
// between two documents), the CT-e of the grid shown in its display order,
// the list shown, and the load list whose trip CT-e are shown (0: none).
struct TContextoEnvioCTe {
    std::function<TFormaEmissao()> formaEmissao;
    std::function<QString()> motivoContingencia;
    std::function<std::vector<double>()> idsGradeMostrada;
    std::function<db::Query*()> listaMostrada;
    std::function<int()> romaneioMostrado;
    // The CT-e service status; it clears the log when it answers.
    std::function<void()> consultarStatusServico;
    // The steps after a send or resolve (the cargo-insurance endorsement of
    // the selection and of the pending CT-e, ticking the selection again).
    std::function<void(db::Query&)> aposEnvio;
};

// The reply text of the last CT-e cancellation read, for the cancellation
// that reads it.
extern QString UltimoRetornoCancelamentoCTe;

// The CT-e event XML in a service reply: past the reply's 9-character
// opening, up to and including the first "</procEventoCTe>"; empty without it.
QString extrairXMLEventoCTe(const QString& texto);

// The life of the company's own CT-e at the document-manager service: the
// send (a batch, or one CT-e at a time for layout 4.00), the state each
// answer gives the stored CT-e, the resolve of a pending one and its
// discard at the service.
class TEnvioCTe {
public:
    TEnvioCTe(EdocManagerCore& nucleo, TContextoEnvioCTe contexto);
    ~TEnvioCTe();
    TEnvioCTe(const TEnvioCTe&) = delete;
    TEnvioCTe& operator=(const TEnvioCTe&) = delete;

    TGeradorTX2CTe& tx2() { return *m_tx2; }

    // 'E' send or 'R' resolve: each refusal shows its warning; false when any was shown.
    bool validarSelecaoCTe(db::Query& selecao, QChar operacao);
    // The send and resolve of the selection with their checks; errors end
    // in the log and the selection is ticked again.
    void enviarCTeFacade(db::Query& selecao);
    void resolverCTeFacade(db::Query& selecao);

    TRetornoManager enviarCTe(db::Query& selecao);
    TRetornoManager resolverCTe(int id_cte, const QString& chave);
    TRetornoManager consultarCTePorChave(const QString& chave, double id_cte);
    void aplicarRetornoCTe(const TRetornoManager& retorno, bool descartar);
    void gravarXMLCTe(const TRetornoManager& retorno);
    void descartarCTe(const QString& chave);
    void setarFormaEmissaoCTe(TCTe& cte);
    void exibirResultadoCTe(const TRetornoManager& retorno);
    void remarcarSelecaoCTe(db::Query& selecao);
    // The cancellation event of the key; empty when the service has none.
    QString buscarXMLCancelamentoCTe(const QString& chave);
    // The cancellation as the service has it: its date and event stored.
    void setarSituacaoCTeCancelado(double id_cte, const QString& chave, const QString& tipo);
    // Reads a cancellation reply; a status other than 101 and 135 raises its
    // text, else the CT-e is marked cancelled in the caller's transaction.
    QString validaRetornoCancelamentoCTe(const QString& retorno, double id_cte);

private:
    void log(const QString& texto, const QColor& cor);
    void consultarStatusSeSelecionado(db::Query& selecao);
    // Runs the operation and ticks the selection again however it ends.
    void remarcandoAoFim(db::Query& selecao, const std::function<void()>& operacao);
    QString descricaoModo() const;
    // Records the mode on the CT-e after a failure; its own errors are ignored.
    void registraModoAposFalha(int id_cte, const QString& chave);
    void enviarLoteCTe(db::Query& selecao, TRetornoManager& retorno);
    void enviarCTeUmAUm(db::Query& selecao, TRetornoManager& retorno);

    EdocManagerCore& m_nucleo;
    TContextoEnvioCTe m_contexto;
    std::unique_ptr<TGeradorTX2CTe> m_tx2;
};
