#pragma once

#include "module/edoc_manager/core/U_eDoc_Modos.h"
#include "module/edoc_manager/mdfe/U_eDoc_MDFeTX2.h"
#include "module/framework/U_RotinasGlobais_Retornos.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>

class EdocManagerCore;
namespace db {
class Query;
} // namespace db

// What the manager window tells the MDF-e send and resolve: the MDF-e mode
// and contingency reason chosen (read each time), the service-status query
// run before the work, and the text policy of the window's MDF-e.
struct TContextoEnvioMDFe {
    std::function<TFormaEmissao()> formaEmissao;
    std::function<QString()> motivoContingencia;
    std::function<void()> consultarStatus;
    TPoliticaTX2MDFe tx2;
    // The manager's own steps where it does not ask the document-manager
    // service (the in-process manager's components); empty: the service's.
    std::function<void(db::Query& selecao)> transmitir;
    std::function<void(int id_mdfe, const QString& chave, const QString& numero)> resolver;
    std::function<void(double id_mdfe)> cancelar;
    std::function<void(double id_mdfe)> encerrar;
};

// A status reply of the MDF-e service read into the window's texts.
struct TStatusServicoMDFe {
    QString ambiente;
    QString modo;
    QString sefaz;
    // The mode box's entry: 0 Normal (the mode "Normal" in any case), 1 Contingência.
    int indiceModo = 1;
};
TStatusServicoMDFe lerStatusServicoMDFe(QString retorno);

// The MDF-e modes of the mode box, and the mode of its entry: code 2
// "CONTINGENCIA" for the second, code 1 "NORMAL" otherwise.
QStringList modosMDFe();
TFormaEmissao formaEmissaoMDFeSelecionada(int indice);

// The life of the company's own MDF-e at the document-manager service: the
// send of a batch, the state each answer gives the stored MDF-e, the
// resolve of a pending one and its discard at the service. Each reply of
// the send, consult and resolve is written to the reply log.
class TEnvioMDFe {
public:
    TEnvioMDFe(EdocManagerCore& nucleo, TContextoEnvioMDFe contexto);
    ~TEnvioMDFe();
    TEnvioMDFe(const TEnvioMDFe&) = delete;
    TEnvioMDFe& operator=(const TEnvioMDFe&) = delete;

    TGeradorTX2MDFe& tx2() { return *m_tx2; }

    // 'E' send or 'R' resolve: each refusal shows its warning; false when any was shown.
    bool validarSelecaoMDFe(db::Query& selecao, QChar operacao);
    // The load lists of the selected MDF-e hold no invoice that is not
    // authorised, cancelled or in contingency; else the refusal and the
    // silent abort.
    void validarNotasRomaneioMDFe(db::Query& selecao);
    void enviarMDFeFacade(db::Query& selecao);
    void resolverMDFeFacade(db::Query& selecao);

    TRetornoManager enviarMDFe(db::Query& selecao);
    TRetornoManager resolverMDFe(int id_mdfe, const QString& chave, const QString& numero = QString());
    TRetornoManager consultarMDFePorChave(const QString& chave, double id_mdfe);
    void aplicarRetornoMDFe(const TRetornoManager& retorno, bool descartar);
    void gravarXMLMDFe(const TRetornoManager& retorno);
    void descartarMDFe(const QString& chave);
    void setarFormaEmissaoMDFe(TMDFe& mdfe, const QString& motivo);
    void exibirResultadoMDFe(const TRetornoManager& retorno);
    void remarcarSelecaoMDFe(db::Query& selecao);
    // The cancellation XML of the key; empty on any failure.
    QString buscarXMLCancelamentoMDFe(const QString& chave);
    void setarSituacaoMDFeCancelado(const QString& chave, double id_mdfe);

private:
    void log(const QString& texto, const QColor& cor);
    TFormaEmissao forma() const;
    QString motivo() const;
    // Runs the operation and ticks the selection again however it ends;
    // an error goes to the log in red.
    void remarcandoAoFim(db::Query& selecao, const std::function<void()>& operacao);
    void registraModoAposFalha(int id_mdfe);
    void registraLog(const QString& prefixo, const QString& texto);

    EdocManagerCore& m_nucleo;
    TContextoEnvioMDFe m_contexto;
    std::unique_ptr<TGeradorTX2MDFe> m_tx2;
};
