/*
 * Serves SQLite and PostgreSQL with one class; callers must expect null for Kind::None.
 */
#include "production/store/RecordsStore.h"

#include "production/store/internal/SqlRecordsStore.h"

std::unique_ptr<RecordsStore> RecordsStore::open(const RecordsAddress& address, Access access)
{
    if (address.kind == RecordsAddress::Kind::None)
        return nullptr;
    return std::make_unique<SqlRecordsStore>(address, access);
}
