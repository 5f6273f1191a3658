#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class EdocManagerCore;
namespace db {
class Query;
}

// A file queued with a carrier's notification.
struct TAnexoEmailTransportadora {
    QString nome;
    QByteArray conteudo;
};

// The carriers' e-mails of the load lists just invoiced: one per load and
// carrier, at most ten invoices each, from the carrier's template, queued in
// KORDA.NOTIFICACAO once per address of the carrier; a server-side sender
// delivers them. Only carriers marked to receive them are served; every
// invoice of such a load is listed, also those not in the selection.
class TEmailTransportadora {
public:
    explicit TEmailTransportadora(EdocManagerCore& nucleo);

    // The selection's authorised invoices name the load lists (key list 15).
    void EnviarEmailTransportadora(db::Query& selecao);

    static constexpr int NotasPorEmail = 10;

    // The files of one notification, given the access keys it lists;
    // stored with it as one unit. None when not set.
    std::function<QList<TAnexoEmailTransportadora>(const QStringList& chaves)> anexos;

private:
    EdocManagerCore& m_nucleo;
};
