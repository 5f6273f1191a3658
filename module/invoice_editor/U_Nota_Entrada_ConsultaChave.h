#pragma once

#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Colors.h"

#include <QObject>
#include <QString>

class TF_Nota_Entrada_Detalhe_Novo;

namespace db {
class Dataset;
class Database;
class Field;
} // namespace db

// The check of a typed NF-e's access key against the XML storage service,
// on the key panel PnConsultaChaveAcesso of the category section: the
// invoice must be stored there and authorised. A key the service does not
// know yet asks the document-manager service to synchronise the company's
// destined documents (the DF-e distribution) and is checked again. The
// outcome (ErroChaveAcessoSefaz of the editor) is "N" for an authorised key,
// the service's situation of any other, or "NÃO LOCALIZADA"; the
// workspace's header rule refuses to store every outcome but "N".
class TNota_Entrada_ConsultaChave : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_ConsultaChave(TF_Nota_Entrada_Detalhe_Novo& Editor);

    // Handlers of the panel's buttons.
    void SBConsultaSEFAZClick(QObject* Sender = nullptr);
    void SBSinconizaSEFAZClick(QObject* Sender = nullptr);

    void ConsultaChaveSefaz();
    void SincronizaSefaz();
    // Reads the company's settings; a missing one is shown on the status line
    // and raises "Atenção! Host não configurado para CNPJ " + the tax number.
    void CarregaParametrosEDoc();

    // The document manager's address, "http://" + host + ":" + port.
    QString ServerURL;
    // Carries the document manager's login cookie once the settings are read.
    net::HttpClient IdHTTP1;
    db::Query Q_ParametrosEDoc;

private:
    void Status(const QString& texto, ui::TColor cor);
    void LimpaResultado();
    void MostraIcones(bool ok, bool erro);
    void TrataRespostaSincronismo(const QString& resposta);
    QString Parametro(const char* coluna);
    db::Dataset& Nota() const;
    db::Field& F(const char* nome) const;

    TF_Nota_Entrada_Detalhe_Novo& Editor;
};
