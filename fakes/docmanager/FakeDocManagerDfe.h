#pragma once

#include "fakes/docmanager/FakeDocManager.h"

#include <QString>

#include <functional>

namespace fakes {

// The document manager's NF-e route "/ManagerAPIWeb/nfe/envia" as the DF-e
// distribution request ("Documento=dfe") uses it.
inline constexpr char nfeEnvia[] = "/ManagerAPIWeb/nfe/envia";

// The manager's reply to a distribution request: the authority's status
// ("137" no more documents, "138" more remain, "656" excessive use) and its
// reason, each followed by the delimiter.
QString dfeReply(const QString& status, const QString& delimiter);
// The manager's refusal of a login, as it writes it.
QString dfeAuthenticationFailure(const QString& message);

// Answers every distribution request with `reply`; `onSynchronise` runs
// for each one whose reply is "137" or "138" (the documents found become
// known to the storage service).
void routeDfe(FakeDocManager& manager, const QString& reply, std::function<void()> onSynchronise = {});

} // namespace fakes
