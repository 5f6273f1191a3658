#pragma once

#include <QString>
#include <QStringList>

// Name and text routines of the global routines unit.

// "Janeiro" .. "Dezembro"; an empty text outside 1..12.
QString NomeMes(int Mes);
// Each of  " * / : < > ? \ |  replaced by "-".
QString NomeArquivoValido(const QString& Texto);
// Line breaks removed, then split at every character of Delimitadores;
// adjacent delimiters give empty elements. An empty text gives no element.
QStringList QuebraTexto(const QString& Texto, const QString& Delimitadores);
// The workstation's name in upper case: the remote-desktop client's name
// (environment variable ClientName) when usable, else the computer's name.
QString NomeEstacao();
