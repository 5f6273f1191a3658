#pragma once

#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"

#include <QString>
#include <QStringList>

// The document manager's login of the SAT client (settings "SAT/Cnpj",
// "SAT/Grupo", "SAT/Usuario", "SAT/Senha", or the environment variables
// KORDA_SAT_CNPJ, KORDA_SAT_GRUPO, KORDA_SAT_USUARIO, KORDA_SAT_SENHA).
// The password travels in the login cookie only.
struct TLoginSAT {
    QString cnpj;
    QString grupo;
    QString usuario;
    QString senha;
};
TLoginSAT LoginSAT();
// Overrides the settings for the process (tests); nullptr gives them back.
void DefineLoginSAT(const TLoginSAT* login);

// "SAT": the SAT client's queries (all on the shared connection, which
// also serves as the point-of-sale connection) and its HTTP client, which
// carries the login cookie on every request. One instance lives in F_SAT
// while a TSAT uses it.
class TF_SAT {
public:
    TF_SAT();
    TF_SAT(const TF_SAT&) = delete;
    TF_SAT& operator=(const TF_SAT&) = delete;

    QString Caption = QStringLiteral("SAT");
    db::Query Q_PDV_CUPOM;
    db::Query Q_PDV_CUPOM_DBE;
    db::Query Q_TagsSAT;
    db::Query Q_TagsSatItem;
    db::Query Q_TagsRecebCupom;
    db::Query Q_TagsSAT_Soma_Totais;
    db::Query Q_PARAMETRO_PDV;
    net::HttpClient IdHTTP1;

    // The TX2 field writer with the SAT policy: the columns up to FIM, the
    // characters of ReplaceCaracteres replaced.
    static void GerarTags(QStringList& arquivo, db::Dataset& Q_Tags);
    // Accented vowels, ç, ë and ü lose their marks (case kept), º and ª
    // become "."; everything else stays.
    static QString ReplaceCaracteres(const QString& value);
};

extern TF_SAT* F_SAT;
