-- A program that must be seen as connected by every PC (one sending an
-- invoice) holds its row here locked on a connection of its own; the engine
-- lets the lock go with that connection. An account other than the owner's
-- sees only its own connections in the engine's list, but every account meets
-- the lock.
CREATE TABLE Attachment (
  AT_ID     VARCHAR(20) NOT NULL PRIMARY KEY,
  AT_SINCE  TIMESTAMP
);
