#pragma once

#include "platform/rtl/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Query;
}

// Run-time variation of the module's fixed query texts: key lists read by
// IN (SELECT ... FROM KORDA.CLAUSULA_IN WHERE CHAVE = n), named SQL blocks
// switched on and off by marker comments, text substitution; and the audit
// entries of the editors.

void LimpaClausulaIn(int Chave);
// Numbers go to NUMERO, dates to DATA, texts to CARACTER; any other kind of
// value raises "Tipo de dado inválido!" before anything is written.
void InsereClausulaIn(int Chave, const rtl::Variant& Valor);
// Key list Chave replaced by Valores as one unit of work; any failure (a
// value of another kind included) leaves the list as it was.
void PreencheClausulaIn(int Chave, const QList<rtl::Variant>& Valores);

// Block markers for a key k: switched on "/*k(I)*/" ... "/*k(F)*/", switched
// off "/*k(R)" ... "k(R)*/" (one comment, its colons doubled so that the
// parameters inside are not parameters of the query).
void AtivaBlocosSQL(db::Query& Query, const QStringList& Chaves, bool Ativa);

// Every occurrence of Antigo (case-sensitive) replaced, left to right; the
// inserted text is not scanned again; an empty Antigo changes nothing.
QString SubstituiTexto(const QString& Texto, const QString& Antigo, const QString& Novo);
void SubstituiTextoSQL(db::Query& Query, const QString& Antigo, const QString& Novo);
// Each line trimmed and followed by one blank, the result trimmed at its end.
QString JuntaLinhas(const QString& Texto);

// Writes one entry into KORDA.LOG_KORDA when the configuration's
// ativa_log_auditoria is 0, the database user is not the schema owner KORDA
// and a list form has been created since the library was loaded. The entry
// commits on its own and never ends the caller's transaction; an error
// writing it never reaches the caller.
void RegistraLogAuditoria(const QString& Log, const QString& Acao, const QString& Form);

// Set by the creation of a list form; enables the audit entries for the rest
// of the library's life.
void HabilitaLogAuditoria();
bool LogAuditoriaHabilitado();
