#pragma once

#include <QString>
#include <QStringList>

// The reclassification webhook: tells the outside stock system, through the
// integration API "KolvarinWebhooks", resource "Reclassificacao", that goods
// changed product code inside the plant. Its callers create it for one
// call and free it afterwards.
//
// Kinds: "NF" (an incoming invoice whose received products are parts of a
// composition) and "FAT" (a load list whose orders shipped goods taken from
// stock entries under another product). The production-order kinds ("OP",
// "EP") read production tables this module does not have yet; they answer "Reclassificação do tipo <kind> não disponível neste módulo."
// and send nothing.
class TReclassificacao {
public:
    // Posts the reclassification of AId_Reclassificacao (a number as text)
    // with the operation letter AOperacao (I, U or D; the request is always a
    // POST). "OK" when the resource is not configured, when the document has
    // nothing to reclassify, or when the server answered status OK;
    // otherwise the failure's text. Never raises.
    QString Post_Reclassificacao(const QString& Id, const QString& Operacao, const QString& Tipo,
                                 const QString& RetornaJson);

    // The header and items queries' text (their parameters: tipo, id_reclassificacao).
    static QStringList SQLReclassificacao();
    static QStringList SQLItemReclassificacao();
};
