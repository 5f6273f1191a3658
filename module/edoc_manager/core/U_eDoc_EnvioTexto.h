#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Query;
}

// The small text helpers the send code of every document kind shares: a
// route constant as text, the key as a query value, the reply lines and a
// field of a query as text.
namespace envio_manager {

QString texto(const char16_t* t);
QString chaveCodificada(const QString& chave);
// The reply lines; a line may end in CR, blank lines are dropped.
QStringList linhas(const QString& retorno);
QString campo(db::Query& q, const char* nome);

} // namespace envio_manager
