#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class QString;

class EdocManagerCore;
class QWidget;
namespace db {
class Query;
}

// The load lists of the invoices just authorised (key list 1) told to the
// company's trip-monitoring provider and to the traceability service, and
// the trips cancelled again when their load list lost its invoices. Each
// load list is handled by itself: a failure is logged (or, for
// traceability, dropped: its sender records and notifies it) and the next
// follows. The company is that of the list shown.
class TMonitoramentoRomaneios {
public:
    // The trip-monitoring form is made owned by Dono.
    TMonitoramentoRomaneios(EdocManagerCore& nucleo, QWidget* Dono);
    ~TMonitoramentoRomaneios();
    TMonitoramentoRomaneios(const TMonitoramentoRomaneios&) = delete;
    TMonitoramentoRomaneios& operator=(const TMonitoramentoRomaneios&) = delete;

    // Ravex trips (layout R): every load list fully invoiced and not yet sent.
    void enviarRomaneiosMonitoramento();
    // Trips sent ('A' or 'M') whose load list has no invoice left.
    void cancelarRomaneiosMonitoramento();
    // The load lists of invoiced customers that take part in traceability.
    void enviarRomaneiosSafeTrace();
    // The providers of layouts T and A through the trip-monitoring form, for
    // the load lists of key list 14.
    void enviarMonitoramentoViagens();
    // Whether the company sends its trips through the trip-monitoring form
    // (monitoring on, layout T or A).
    bool utilizaMonitoramentoIntegracao(double codigoEmpresa) const;

    db::Query& Q_RomaneioEnvioXMLMonitoramento() { return *m_envio; }
    db::Query& Q_RomaneioXMLSafeTrace() { return *m_safeTrace; }
    db::Query& Q_RomaneioEnvioMonitoramentoViagem() { return *m_viagens; }

private:
    // One provider call for the load list of the query's row: its error
    // code (0 or less) and any exception logged red; else `concluido`
    // (followed by the message when `comMensagem`) and the message green.
    void chamaMonitoramento(const db::Query& q, const QString& concluido, bool comMensagem,
                            const std::function<void(std::int32_t& codigo, QString& mensagem)>& chamada);

    EdocManagerCore& m_nucleo;
    QWidget* m_dono;
    std::unique_ptr<db::Query> m_envio, m_safeTrace, m_viagens;
};
