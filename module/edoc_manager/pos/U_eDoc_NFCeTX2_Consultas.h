/*
 * Owns the eight queries behind a coupon's tags and hands each its SQL text on construction, so
 * later steps only bind parameters and open them. Both database pointers must be valid when the
 * object is built. Seven queries run on the point-of-sale connection, and Q_Parte_YB runs on the
 * other one.
 */
#pragma once

#include "module/edoc_manager/pos/U_eDoc_NFCe.h"
#include "module/edoc_manager/pos/U_eDoc_NFCeTX2_SQL.h"
#include "platform/db/Query.h"

// The tag queries, prepared once and reopened for every coupon.
struct TeDocNFCe::Consultas {
    Consultas(db::Database* pdv, db::Database* banco)
        : Q_existeCST900_NFCe(pdv)
        , Q_TagsNFCe(pdv)
        , Q_TagsNFCe_Soma_Totais(pdv)
        , Q_TagsNFCeExtra(pdv)
        , Q_TagsNFCeItem(pdv)
        , Q_ParteNFCe(pdv)
        , Q_Parte_YB(banco)
        , Q_Email(pdv)
    {
        Q_existeCST900_NFCe.SQL.SetText(nfce_tx2_sql::ExisteCST900());
        Q_TagsNFCe.SQL.SetText(nfce_tx2_sql::TagsNFCe());
        Q_TagsNFCe_Soma_Totais.SQL.SetText(nfce_tx2_sql::TagsNFCeSomaTotais());
        Q_TagsNFCeExtra.SQL.SetText(nfce_tx2_sql::TagsNFCeExtra());
        Q_TagsNFCeItem.SQL.SetText(nfce_tx2_sql::TagsNFCeItem());
        Q_ParteNFCe.SQL.SetText(nfce_tx2_sql::ParteNFCe());
        // This text selects from DUAL alone, so the second connection needs no KORDA_PDV tables.
        Q_Parte_YB.SQL.SetText(nfce_tx2_sql::ParteYB());
        Q_Email.SQL.SetText(nfce_tx2_sql::EmailCupom());
    }
    db::Query Q_existeCST900_NFCe, Q_TagsNFCe, Q_TagsNFCe_Soma_Totais, Q_TagsNFCeExtra, Q_TagsNFCeItem,
        Q_ParteNFCe, Q_Parte_YB, Q_Email;
    // Company and model of the coupon being built.
    double empresa = 0;
    QString modelo;
};
