-- The exception the next step stops with when amendment counters are duplicated
-- (its text is replaced by one naming the rows).
CREATE EXCEPTION qvl_step_stopped 'The schema step was stopped.';
