-- Requests for bench/server_wrk.sh. After "--": a mode, the data file and the number of wrk
-- threads. Each thread takes every n-th line of the data file.
--   game:  lines "role key account"; each role cycles through 2000, 2100, 2101 (a quit) and 3000
--   read:  the same lines; game sign-in (2000) alone, which writes nothing
--   buy:   the same lines; a purchase (3000, item 2001) alone, each one committed to disk
--   login: lines of signed platform texts for 1004, each one committed to disk
--   jigsaw, jigsaw10: the same lines; each role enters world region 0 (2120) and finishes its
--          jigsaw (2121), without answers as before spaced review, or with ten tile answers
--          (ten reviews recorded). Every answer is right, so no character falls due during the
--          run and the n-th jigsaw of a role is the region's set n mod 10.
--   fixed: the one body nginx answers
local threads = {}

function setup(thread)
    table.insert(threads, thread)
    thread:set("index", #threads)
end

local mode, mine, counter = "fixed", {}, 0
ok, other = 0, 0

function init(args)
    mode = args[1] or "fixed"
    local count = tonumber(args[3] or "1")
    if args[2] and args[2] ~= "" then
        local n = 0
        for line in io.lines(args[2]) do
            if n % count == index - 1 then table.insert(mine, line) end
            n = n + 1
        end
    end
end

local function post(body)
    return wrk.format("POST", "/", {["Content-Type"] = "application/json"}, body .. "\n")
end

function request()
    counter = counter + 1
    local tt = tostring(os.time())
    if mode == "login" then
        local text = mine[(counter - 1) % #mine + 1]
        return post('[{"id":"1004","p1":"' .. text .. '","tt":"' .. tt .. '"}]')
    elseif mode == "read" or mode == "buy" then
        local line = mine[(counter - 1) % #mine + 1]
        local role, key, account = line:match("(%S+) (%S+) (%S+)")
        if mode == "read" then
            return post('[{"id":"2000","key":"' .. key .. '","p1":"' .. account ..
                        '","p2":"1.2","tt":"' .. tt .. '"}]')
        end
        return post('[{"id":"3000","key":"' .. key .. '","p1":"' .. role ..
                    '","p2":"2001","tt":"' .. tt .. '"}]')
    elseif mode == "jigsaw" or mode == "jigsaw10" then
        local line = mine[(counter - 1) % #mine + 1]
        local role, key, account = line:match("(%S+) (%S+) (%S+)")
        local round = math.floor((counter - 1) / #mine)
        if round % 2 == 0 then
            return post('[{"id":"2120","key":"' .. key .. '","p1":"' .. role ..
                        '","p2":"pt1001","tt":"' .. tt .. '"}]')
        end
        local answers = ""
        if mode == "jigsaw10" then
            local first = (math.floor(round / 2) % 10) * 10
            for k = 1, 10 do answers = answers .. (first + k) .. "-1-0," end
        end
        return post('[{"id":"2121","key":"' .. key .. '","p1":"' .. role ..
                    '","p2":"pt1001","p3":"1","p4":"' .. answers .. '","tt":"' .. tt .. '"}]')
    elseif mode == "game" then
        local line = mine[(counter - 1) % #mine + 1]
        local role, key, account = line:match("(%S+) (%S+) (%S+)")
        local step = math.floor((counter - 1) / #mine) % 4
        if step == 0 then
            return post('[{"id":"2000","key":"' .. key .. '","p1":"' .. account ..
                        '","p2":"1.2","tt":"' .. tt .. '"}]')
        elseif step == 1 then
            return post('[{"id":"2100","key":"' .. key .. '","p1":"' .. role ..
                        '","p2":"ZGK1001","tt":"' .. tt .. '"}]')
        elseif step == 2 then
            return post('[{"id":"2101","key":"' .. key .. '","p1":"' .. role ..
                        '","p2":"ZGK1001","p3":"0","p4":"","p5":"1","tt":"' .. tt .. '"}]')
        end
        return post('[{"id":"3000","key":"' .. key .. '","p1":"' .. role ..
                    '","p2":"2001","tt":"' .. tt .. '"}]')
    end
    return post('[{"id":"3000","key":"k","p1":"1","p2":"2001","tt":"' .. tt .. '"}]')
end

function response(status, headers, body)
    if status == 200 and body:find('"p1":"1"', 1, true) then
        ok = ok + 1
    else
        other = other + 1
    end
end

function done(summary, latency, requests)
    local good, bad = 0, 0
    for _, t in ipairs(threads) do
        good = good + t:get("ok")
        bad = bad + t:get("other")
    end
    io.write(string.format("RESULT rps=%.0f p50_ms=%.3f p99_ms=%.3f ok=%d other=%d errors=%d\n",
        summary.requests / (summary.duration / 1e6), latency:percentile(50) / 1000,
        latency:percentile(99) / 1000, good, bad,
        summary.errors.connect + summary.errors.read + summary.errors.write +
        summary.errors.status + summary.errors.timeout))
end
