-- The lines' fold asks for the newest unmerged delta through the deltas' empty
-- kept key, so the descending id index only cost every line written an entry
-- and every save a page more.
DROP INDEX ix_linemonthtotal_id_desc;
